import { DIALOG_DATA, Dialog, DialogRef } from '@angular/cdk/dialog';
import {
  ChangeDetectionStrategy,
  Component,
  Injector,
  computed,
  inject,
  signal,
} from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ReactiveFormsModule } from '@angular/forms';
import { Observable, map } from 'rxjs';
import { ToastService } from '../../core/toast.service';
import { DialogActionsComponent } from '../../shared/dialog-actions.component';
import { DialogCloseButtonComponent } from '../../shared/dialog-close-button.component';
import { DialogSave } from '../../shared/dialog-save';
import { FormAlertComponent } from '../../shared/form-alert.component';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ClusterSaslFieldsComponent } from './cluster-sasl-fields.component';
import { ClusterRegistryFieldsComponent } from './cluster-registry-fields.component';
import { ClusterSslFieldsComponent } from './cluster-ssl-fields.component';
import {
  buildClusterRequest,
  createClusterForm,
  dropsStoredSecrets,
  holdsSecrets,
  securitySections,
  swatches,
} from './cluster-form';
import { Cluster, ClusterRequest, ConnectionTestResult, protocols } from './cluster.models';
import { ClusterService } from './cluster.service';
import { ConnectionTestPanelComponent } from './connection-test-panel.component';

export interface ClusterFormDialogData {
  /** The registration to edit; absent to add a new one. */
  cluster?: Cluster;
}

/**
 * Opens the form with the dialog service of `injector` (the caller need not load the dialog code
 * itself); the observable gives the saved cluster, or undefined when the user backed out.
 */
export function openClusterForm(
  injector: Injector,
  cluster?: Cluster,
): Observable<Cluster | undefined> {
  return injector.get(Dialog).open<Cluster, ClusterFormDialogData>(ClusterFormDialogComponent, {
    data: { cluster },
    backdropClass: 'orvek-dialog-backdrop',
  }).closed;
}

/** Adds or edits a registration, showing only the security fields the chosen settings need. */
@Component({
  selector: 'app-cluster-form-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ReactiveFormsModule,
    DialogActionsComponent,
    DialogCloseButtonComponent,
    FormAlertComponent,
    IconComponent,
    SpinnerComponent,
    ClusterSaslFieldsComponent,
    ClusterSslFieldsComponent,
    ClusterRegistryFieldsComponent,
    ConnectionTestPanelComponent,
  ],
  templateUrl: './cluster-form-dialog.component.html',
})
export class ClusterFormDialogComponent {
  private readonly clusters = inject(ClusterService);
  private readonly toasts = inject(ToastService);
  private readonly data = inject<ClusterFormDialogData | null>(DIALOG_DATA, { optional: true });
  private readonly ref = inject<DialogRef<Cluster>>(DialogRef);

  protected readonly protocols = protocols;
  protected readonly swatches = swatches;

  private readonly cluster = this.data?.cluster;
  readonly editing = this.cluster !== undefined;
  readonly form = createClusterForm(this.cluster);
  private readonly typed = toSignal(this.form.valueChanges.pipe(map(() => this.buildRequest())), {
    initialValue: this.buildRequest(),
  });
  /** This edit moves the registration elsewhere, so the agent will drop its stored secrets. */
  readonly secretsDropped = computed(
    () => this.cluster !== undefined && dropsStoredSecrets(this.cluster, this.typed()),
  );
  /** Said only when there is something to lose. */
  readonly showSecretsDropped = computed(
    () => this.secretsDropped() && this.cluster !== undefined && holdsSecrets(this.cluster),
  );
  /** Placeholder of the secret inputs: in an edit that keeps the destination, a blank secret keeps the stored one. */
  protected readonly secretPlaceholder = computed(() =>
    this.editing && !this.secretsDropped() ? '•••••• (unchanged)' : '',
  );

  private readonly protocol = toSignal(this.form.controls.securityProtocol.valueChanges, {
    initialValue: this.form.controls.securityProtocol.value,
  });
  private readonly mechanism = toSignal(this.form.controls.saslMechanism.valueChanges, {
    initialValue: this.form.controls.saslMechanism.value,
  });
  private readonly sections = computed(() => securitySections(this.protocol(), this.mechanism()));
  readonly usesSasl = computed(() => this.sections().usesSasl);
  readonly usesSsl = computed(() => this.sections().usesSsl);
  readonly isOauth = computed(() => this.sections().isOauth);
  readonly isUserPass = computed(() => this.sections().isUserPass);
  protected readonly color = toSignal(this.form.controls.color.valueChanges, {
    initialValue: this.form.controls.color.value,
  });

  readonly submission = new DialogSave();
  readonly testing = signal(false);
  readonly testResult = signal<ConnectionTestResult | null>(null);

  buildRequest(): ClusterRequest {
    return buildClusterRequest(this.form.getRawValue());
  }

  /** Tests the settings as typed; the name is not needed for that. */
  test(): void {
    const servers = this.form.controls.bootstrapServers;
    if (servers.invalid) {
      servers.markAsTouched();
      return;
    }
    this.testing.set(true);
    this.testResult.set(null);
    this.clusters.testTransient(this.buildRequest()).subscribe({
      next: (result) => {
        this.testResult.set(result);
        this.testing.set(false);
      },
      error: () => this.testing.set(false),
    });
  }

  save(): void {
    if (this.submission.saving()) {
      return;
    }
    if (this.form.invalid) {
      this.form.markAllAsTouched();
      return;
    }
    const request = this.buildRequest();
    const saved = this.cluster
      ? this.clusters.update(this.cluster.id, request)
      : this.clusters.create(request);
    this.submission.send(saved, 'Could not save the cluster.', (cluster) => {
      this.toasts.success(this.editing ? 'Cluster updated' : 'Cluster added', cluster.name);
      this.ref.close(cluster);
    });
  }

  protected invalid(control: keyof typeof this.form.controls): boolean {
    const field = this.form.controls[control];
    return field.touched && field.invalid;
  }
}
