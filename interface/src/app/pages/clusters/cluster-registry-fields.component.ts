import { ChangeDetectionStrategy, Component, inject, input, signal } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { IconComponent } from '../../shared/icon.component';
import { SpinnerComponent } from '../../shared/spinner.component';
import { ClusterForm, buildClusterRequest } from './cluster-form';
import { RegistryTestResult } from './cluster.models';
import { ClusterService } from './cluster.service';

/** The schema registry part of the cluster form, with its own "Test registry". */
@Component({
  selector: 'app-cluster-registry-fields',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule, IconComponent, SpinnerComponent],
  template: `
    <fieldset class="rounded border bg-surface-2 p-4" [formGroup]="form()">
      <legend class="float-left mb-3 text-[13px] font-semibold">
        Schema Registry
        <span class="font-normal text-faint"
          >— optional, decodes Avro, Protobuf and JSON Schema</span
        >
      </legend>
      <div class="clear-left grid gap-3 sm:grid-cols-2">
        <div class="sm:col-span-2">
          <label class="field-label" for="cf-registry-url"
            ><span class="sr-only">Registry </span>URL</label
          >
          <input
            id="cf-registry-url"
            class="input mono"
            autocomplete="off"
            spellcheck="false"
            placeholder="https://registry.example:8081"
            formControlName="schemaRegistryUrl"
          />
        </div>
        <div>
          <label class="field-label" for="cf-registry-user"
            ><span class="sr-only">Registry </span>User</label
          >
          <input
            id="cf-registry-user"
            class="input mono"
            autocomplete="off"
            spellcheck="false"
            formControlName="schemaRegistryUsername"
          />
        </div>
        <div>
          <label class="field-label" for="cf-registry-password"
            ><span class="sr-only">Registry </span>Password</label
          >
          <input
            id="cf-registry-password"
            class="input mono"
            type="password"
            autocomplete="new-password"
            [placeholder]="secretPlaceholder()"
            formControlName="schemaRegistryPassword"
          />
        </div>
      </div>
      <div class="mt-3 flex flex-wrap items-center gap-3">
        <button type="button" class="btn btn-subtle" [disabled]="testing()" (click)="test()">
          @if (testing()) {
            <app-spinner [size]="14" /> Testing…
          } @else {
            <app-icon name="plug" [size]="15" /> Test registry
          }
        </button>
        @if (result(); as outcome) {
          <p
            class="flex items-center gap-1.5 text-[13px]"
            role="status"
            [class.text-success]="outcome.success"
            [class.text-danger]="!outcome.success"
          >
            <app-icon [name]="outcome.success ? 'check' : 'warning'" [size]="14" />
            {{ outcome.message }}
          </p>
        }
      </div>
    </fieldset>
  `,
})
export class ClusterRegistryFieldsComponent {
  private readonly clusters = inject(ClusterService);
  readonly form = input.required<ClusterForm>();
  readonly secretPlaceholder = input('');
  readonly testing = signal(false);
  readonly result = signal<RegistryTestResult | null>(null);

  test(): void {
    this.testing.set(true);
    this.result.set(null);
    this.clusters.testRegistry(buildClusterRequest(this.form().getRawValue())).subscribe({
      next: (outcome) => {
        this.result.set(outcome);
        this.testing.set(false);
      },
      error: () => this.testing.set(false),
    });
  }
}
